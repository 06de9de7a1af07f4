# The program's resources (resources/): the icon group "quorvex", the manifest and the
# version block.
#
# quorvex_add_resources(<target>) makes an executable carry them.
#   Windows: resources/quorvex.rc, compiled by windres.
#   Linux: the icon group only, as a record that src/platform/posix/icon_resource.cpp finds
#   by name (src/platform/posix/icon_groups.h); manifests and version blocks have no
#   stand-in.

set(QUORVEX_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUORVEX_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)
cmake_path(NORMAL_PATH QUORVEX_RESOURCE_DIR)

if(WIN32)
  enable_language(RC)
endif()

function(quorvex_add_resources target)
  if(WIN32)
    set(script ${QUORVEX_RESOURCE_DIR}/quorvex.rc)
    target_sources(${target} PRIVATE ${script})
    # windres finds the files that the script names through its include path.
    set_source_files_properties(${script} PROPERTIES
      INCLUDE_DIRECTORIES ${QUORVEX_RESOURCE_DIR}
      OBJECT_DEPENDS "${QUORVEX_RESOURCE_DIR}/quorvex.ico;${QUORVEX_RESOURCE_DIR}/quorvex.manifest")
  else()
    set(group_name quorvex)
    set(group_symbol quorvex)
    set(group_file ${QUORVEX_RESOURCE_DIR}/quorvex.ico)
    set(source ${CMAKE_BINARY_DIR}/generated/icon_group_${group_symbol}.cpp)
    configure_file(${QUORVEX_CMAKE_DIR}/icon_group.cpp.in ${source} @ONLY)
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${group_file})
  endif()
endfunction()

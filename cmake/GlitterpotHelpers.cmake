# Collects the .cpp files under the given folders (relative to the source root). New files are
# picked up when the build re-runs CMake, which CONFIGURE_DEPENDS makes automatic.
function(gp_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

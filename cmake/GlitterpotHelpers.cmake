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

# Warnings and sanitizer flags come from the presets; this sets what every target of ours shares.
function(gp_target_defaults target)
  target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} INTERFACE
    GP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

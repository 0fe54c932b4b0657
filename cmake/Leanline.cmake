# Helpers that keep the module list in the top-level CMakeLists.txt to one line per module.
#
# A module is one source folder built as a static library. It sees only its own headers and those
# of the modules it declares (and theirs): each module compiles against a folder of its own under
# build/.../modules/ that links in exactly those source folders, so a stray include of a module it
# does not declare fails to compile. A module may only declare modules declared before it, which
# keeps the declaration order the layering order.
#
# Components register themselves with static objects, so every executable links our modules whole
# (WHOLE_ARCHIVE): an object file that only registers a component would otherwise be dropped. A
# test suite links whole only the modules its module needs, so a call into a module above fails to
# link there too.

# The modules a module needs, itself included, in dependency order.
function(leanline_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY LEANLINE_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The include root of `target`: a folder that holds one link per source folder in the closure of
# `modules`, at the same relative path as under src/ ("race", "platform/core").
function(leanline_include_root target)
  leanline_closure(modules ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/modules/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(m IN LISTS modules)
    get_property(dir GLOBAL PROPERTY LEANLINE_DIR_${m})
    if(dir)
      get_filename_component(parent ${root}/${dir} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Links the modules an executable uses whole, once each, ahead of everything else on the link line
# (the plain links that follow then add nothing twice).
function(leanline_link_whole target)
  leanline_closure(modules ${ARGN})
  set(files "")
  foreach(m IN LISTS modules)
    get_target_property(kind ${m} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND files "$<TARGET_FILE:${m}>")
    endif()
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${modules})
endfunction()

function(leanline_check_deps name)
  foreach(d IN LISTS ARGN)
    get_property(known GLOBAL PROPERTY LEANLINE_DECLARED_${d})
    if(NOT known)
      message(FATAL_ERROR "${name} depends on ${d}, which is not declared before it: a module may "
                          "only use modules below it, and those are declared first.")
    endif()
  endforeach()
endfunction()

# leanline_module(NAME src/DIR [DEPS ...]): every .cpp under src/DIR becomes the static library
# NAME, which may use the modules in DEPS (declared earlier) and what they use.
function(leanline_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  leanline_check_deps(${name} ${ARG_DEPS})
  string(REGEX REPLACE "^src/" "" rel ${dir})
  if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
    message(FATAL_ERROR "${name}: ${dir} does not exist; declare a module once its folder has code.")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    # A module of headers only still needs an object so that it can be linked whole.
    set(stub ${CMAKE_BINARY_DIR}/generated/${name}_module.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${name} has only headers.\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  set_property(GLOBAL PROPERTY LEANLINE_DECLARED_${name} TRUE)
  set_property(GLOBAL PROPERTY LEANLINE_DEPS_${name} ${ARG_DEPS})
  set_property(GLOBAL PROPERTY LEANLINE_DIR_${name} ${rel})
  set_property(GLOBAL APPEND PROPERTY LEANLINE_MODULES ${name})
  leanline_include_root(${name} ${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/module.cmake)
    set(LEANLINE_MODULE ${name})
    include(${CMAKE_SOURCE_DIR}/${dir}/module.cmake)
  endif()
endfunction()

# leanline_group(NAME DEPS ...): a name for a set of modules (the whole engine layer), no code.
function(leanline_group name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  leanline_check_deps(${name} ${ARG_DEPS})
  add_library(${name} INTERFACE)
  set_property(GLOBAL PROPERTY LEANLINE_DECLARED_${name} TRUE)
  set_property(GLOBAL PROPERTY LEANLINE_DEPS_${name} ${ARG_DEPS})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()

# leanline_executable(NAME MODULE SOURCES...): a program that sees and links MODULE and everything
# below it.
function(leanline_executable name module)
  add_executable(${name} ${ARGN})
  leanline_include_root(${name} ${module})
  leanline_link_whole(${name} ${module})
endfunction()

# leanline_test_suite(NAME DIR DEPS MODULE [LABELS ...] [ENV ...]): every .cpp directly in tests/DIR
# becomes one GoogleTest executable, registered with CTest as NAME. It sees and links MODULE and what
# MODULE uses, nothing above it.
function(leanline_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${name}: tests/${dir} has no tests; declare a suite once it has some.")
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/src/app/sanitizer/LeakSuppressions.cpp)
  leanline_include_root(${name} ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE leanline_test_support GTest::gtest GTest::gmock)
  leanline_link_whole(${name} ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       ENVIRONMENT "LEANLINE_ASSETS=${CMAKE_SOURCE_DIR}/assets;${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

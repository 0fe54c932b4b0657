# Helpers that keep the module list in the top-level CMakeLists.txt short.
#
# Components register themselves with static objects, so every executable links our modules whole
# (WHOLE_ARCHIVE): an object file that only registers a component would otherwise be dropped.
# Modules depend on each other plainly; each executable overrides the link feature of every module.

function(leanline_wrap_deps out)
  set(${out} "${ARGN}" PARENT_SCOPE)
endfunction()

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

# Links the modules an executable uses whole, once each, ahead of everything else on the link line
# (the plain links that follow then add nothing twice).
function(leanline_link_whole target)
  leanline_closure(modules ${ARGN})
  set(files "")
  foreach(m IN LISTS modules)
    list(APPEND files "$<TARGET_FILE:${m}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  target_link_libraries(${target} PRIVATE ${modules})
endfunction()

# leanline_module(NAME DIR [DEPS ...]): every .cpp under DIR becomes the static library NAME.
function(leanline_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    # An empty module still needs an object so that it can be linked whole.
    set(stub ${CMAKE_BINARY_DIR}/generated/${name}_module.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// ${name} has no sources yet.\n")
    endif()
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  set_property(GLOBAL PROPERTY LEANLINE_DEPS_${name} ${ARG_DEPS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  leanline_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${deps})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/module.cmake)
    set(LEANLINE_MODULE ${name})
    include(${CMAKE_SOURCE_DIR}/${dir}/module.cmake)
  endif()
endfunction()

# leanline_test_suite(NAME DIR [DEPS ...] [LABELS ...] [ENV ...]): every .cpp under tests/DIR becomes one
# GoogleTest executable, registered with CTest as NAME.
function(leanline_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/gl/LeakSuppressions.cpp)
  leanline_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} leanline_test_support GTest::gtest GTest::gmock)
  leanline_link_whole(${name} ${ARG_DEPS})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       ENVIRONMENT "LEANLINE_ASSETS=${CMAKE_SOURCE_DIR}/assets;${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

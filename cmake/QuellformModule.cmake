# qf_module(NAME [DEPS target...] [TEST_DEPS target...])
# One library target per module folder: include/ is public, src/*.cpp is the library,
# tests/*.cpp form one test executable NAME_tests run by CTest.
function(qf_module name)
  cmake_parse_arguments(QF "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${QF_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${QF_DEPS})
  endif()

  if(QF_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    # tests/threads/ holds the cross-thread tests: their own executable, labelled "threads",
    # which scripts/test also runs under ThreadSanitizer (preset tsan, target thread_tests).
    file(GLOB_RECURSE thread_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/threads/*.cpp)
    if(thread_tests)
      list(REMOVE_ITEM tests ${thread_tests})
      add_executable(${name}_thread_tests ${thread_tests})
      target_include_directories(${name}_thread_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                              ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      target_link_libraries(${name}_thread_tests PRIVATE ${name} ${QF_TEST_DEPS} testsupport
                                                         GTest::gtest_main GTest::gmock)
      target_compile_definitions(${name}_thread_tests PRIVATE
          QF_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
      gtest_discover_tests(${name}_thread_tests DISCOVERY_MODE PRE_TEST
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                           PROPERTIES LABELS threads)
      add_dependencies(thread_tests ${name}_thread_tests)
    endif()
    if(tests)
      add_executable(${name}_tests ${tests})
      target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src
                                                       ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      target_link_libraries(${name}_tests PRIVATE ${name} ${QF_TEST_DEPS} testsupport GTest::gtest_main GTest::gmock)
      target_compile_definitions(${name}_tests PRIVATE
          QF_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
  endif()
endfunction()

# qf_fuzz_target(NAME SOURCE LIBS...): a fuzz target that also builds as a plain program
# replaying every file of fuzz/corpus/NAME; CTest runs that replay.
function(qf_fuzz_target name source)
  add_executable(fuzz_${name} ${source} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  add_test(NAME fuzz_replay.${name}
           COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
endfunction()

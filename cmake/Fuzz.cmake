# libFuzzer targets, built only with VELLUMINAR_FUZZ=ON and clang.  Every
# target lands in <build>/fuzz/ and belongs to the target `fuzzers`; .ci/run
# builds that and runs each program found there on a copy of its seed corpus
# tests/fuzz/corpus/<target>/.
if(VELLUMINAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELLUMINAR_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # The code under test carries the fuzzer's coverage hooks and AddressSanitizer.
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
  add_custom_target(fuzzers)
endif()

# velluminar_fuzz(target sources... LIBS libs...): one libFuzzer program.
function(velluminar_fuzz target)
  if(NOT VELLUMINAR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${target})
endfunction()

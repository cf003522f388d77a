# The build tree is laid out as the system expects to find itself at run time:
# bin/Orlenta with bin/DLL (caption plug-ins), bin/temp (hand-over files) and
# bin/filters beside it.  Libraries find the platform library through $ORIGIN.
set(VELLUMINAR_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${VELLUMINAR_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${VELLUMINAR_BIN_DIR})
file(MAKE_DIRECTORY ${VELLUMINAR_BIN_DIR}/DLL ${VELLUMINAR_BIN_DIR}/temp)

# cmake --install writes the same layout under <prefix>/bin.
set(VELLUMINAR_INSTALL_DIR bin)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/..")
set(CMAKE_BUILD_RPATH "$ORIGIN;$ORIGIN/..")
install(DIRECTORY DESTINATION ${VELLUMINAR_INSTALL_DIR}/DLL)
install(DIRECTORY DESTINATION ${VELLUMINAR_INSTALL_DIR}/temp)

# velluminar_plugin(target): a caption plug-in library, built into bin/DLL.
function(velluminar_plugin target)
  set_target_properties(${target} PROPERTIES
    PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELLUMINAR_BIN_DIR}/DLL)
  install(TARGETS ${target} LIBRARY DESTINATION ${VELLUMINAR_INSTALL_DIR}/DLL)
endfunction()

# velluminar_test(target sources... [QT] LIBS libs...): one GoogleTest program
# run by CTest.  QT: its main() creates the QApplication the widgets need.
function(velluminar_test target)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE velluminar-qt-test-main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The timing files (.FRA, .MFR): one small library that the editor and the
# karaoke caption plug-in both link, so that each format has one definition.
# Its headers need neither Qt nor the editor.
add_library(velluminar-timing-files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frame_file_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/karaoke_frame_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movie_frame_file.cpp
)
set_target_properties(velluminar-timing-files PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(velluminar-timing-files PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velluminar-timing-files PUBLIC velluminar-platform)

# The timing capture models of the karaoke and dialogue pages.
add_library(velluminar-timing STATIC
  ${CMAKE_CURRENT_LIST_DIR}/karaoke_timing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movie_timing.cpp
)
target_link_libraries(velluminar-timing PUBLIC velluminar-timing-files)

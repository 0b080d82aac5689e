# vxmr.exe and the folder it runs from: build/<preset>/bin holds the program,
# source/ (reference images and dictionary) and vxmr.ico beside it.
add_executable(vxmr WIN32
  main_win.cpp
  main_window_win.cpp
  glance_win.cpp
  startup_win.cpp
  links_win.cpp
  task_control_win.cpp
  background_win.cpp
  frozen_watch_win.cpp
  bounded_call_win.cpp
  start_page_win.cpp
  schedule_win.cpp
  tray_menu_win.cpp
  notice_win.cpp
  ${PROJECT_SOURCE_DIR}/resources/vxmr.rc)
target_link_libraries(vxmr PRIVATE vxmr_engine vxmr_web vxmr_appcore user32 gdi32 shell32 comctl32)
target_link_options(vxmr PRIVATE -municode)
target_compile_definitions(vxmr PRIVATE VXMR_VERSION="${PROJECT_VERSION}")

add_custom_command(TARGET vxmr POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/resources/vxmr.ico ${VXMR_BIN_DIR}/vxmr.ico
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/source ${VXMR_BIN_DIR}/source
  VERBATIM)
# The resource script pulls in the manifest and the icon, which the build
# does not see by itself: a changed manifest must rebuild the program.
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/vxmr.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/resources/vxmr.manifest;${PROJECT_SOURCE_DIR}/resources/vxmr.ico")

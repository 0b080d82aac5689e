# vexmoor-sim.exe: the practice game's window, beside vxmr.exe in bin/.
add_executable(vexmoor-sim WIN32 window_win.cpp)
target_link_libraries(vexmoor-sim PRIVATE sim_world vxmr_base user32 gdi32 shell32)
target_link_options(vexmoor-sim PRIVATE -municode)
# The plain look's face beside the game (sim/smooth_font.h), from Debian's
# fonts-wqy-microhei on the build machine.
set(VXMR_SIM_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
if(NOT EXISTS ${VXMR_SIM_FONT})
  message(FATAL_ERROR "${VXMR_SIM_FONT} not found: install fonts-wqy-microhei (scripts/setup-machine.sh)")
endif()
add_custom_command(TARGET vexmoor-sim POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VXMR_SIM_FONT} $<TARGET_FILE_DIR:vexmoor-sim>/wqy-microhei.ttc)

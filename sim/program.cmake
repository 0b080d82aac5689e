# vexmoor-sim.exe: the practice game's window, beside vxmr.exe in bin/.
add_executable(vexmoor-sim WIN32 window_win.cpp)
target_link_libraries(vexmoor-sim PRIVATE sim_world vxmr_base user32 gdi32 shell32)
target_link_options(vexmoor-sim PRIVATE -municode)

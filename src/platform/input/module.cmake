# Devices come through SDL2 (keyboard, mouse, touch, game controllers, sensors); events are read
# from the window's one event pump (the render module's Window).
target_link_libraries(${LEANLINE_MODULE} PRIVATE SDL2::SDL2)

# Devices come through SDL2 (keyboard, mouse, touch, game controllers, sensors). Events are read
# from the window's one event pump, so input needs the render module's Window.
target_link_libraries(${LEANLINE_MODULE} PUBLIC SDL2::SDL2 platform_render)
set_property(GLOBAL APPEND PROPERTY LEANLINE_DEPS_${LEANLINE_MODULE} platform_render)

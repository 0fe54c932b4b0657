# The renderer talks to SDL2 (window, GL context) and OpenGL through libepoxy; fonts and PNG output use stb.
target_link_libraries(${LEANLINE_MODULE} PRIVATE SDL2::SDL2 PkgConfig::EPOXY)
target_include_directories(${LEANLINE_MODULE} PRIVATE ${STB_INCLUDE_DIR})

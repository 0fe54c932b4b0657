target_link_libraries(${LEANLINE_MODULE} PRIVATE OpenAL::OpenAL)
target_include_directories(${LEANLINE_MODULE} PRIVATE ${STB_INCLUDE_DIR})

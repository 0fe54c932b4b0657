target_link_libraries(${LEANLINE_MODULE} PUBLIC OpenAL::OpenAL)
target_include_directories(${LEANLINE_MODULE} PRIVATE ${STB_INCLUDE_DIR})

target_link_libraries(${LEANLINE_MODULE} PRIVATE nlohmann_json::nlohmann_json)

# Scene, template and part files are JSON.
target_link_libraries(${LEANLINE_MODULE} PUBLIC nlohmann_json::nlohmann_json)

# The AI riders' settings file is JSON.
target_link_libraries(${LEANLINE_MODULE} PRIVATE nlohmann_json::nlohmann_json)

target_link_libraries(${LEANLINE_MODULE} PUBLIC SQLite::SQLite3)

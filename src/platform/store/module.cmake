target_link_libraries(${LEANLINE_MODULE} PRIVATE SQLite::SQLite3)

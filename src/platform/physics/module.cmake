# Bullet stays private to this module: no public header of ours includes it.
target_link_libraries(${LEANLINE_MODULE} PRIVATE PkgConfig::BULLET)

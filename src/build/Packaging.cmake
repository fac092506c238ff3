# Sources of the packager, the preparation and the build.
target_sources(qbcore PRIVATE)

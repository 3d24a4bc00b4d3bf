# Libraries of fuzz targets whose name is not a package of their own.
set(KELMOR_FUZZ_DEPS_json kelmor_base)

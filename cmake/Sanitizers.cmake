# ORVANE_SANITIZE applies to every target of the build (core-only builds in practice).
if(ORVANE_SANITIZE)
  string(REPLACE ";" "," _sanitizers "${ORVANE_SANITIZE}")
  add_compile_options(-fsanitize=${_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_sanitizers})
endif()
# Fuzz builds instrument the core for coverage; the fuzz targets link the fuzzer driver.
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Compresses file into file.gz as Debian wants it (best compression, no name or time stored, so
# two builds give the same bytes), in a target of the given name that the default build makes.
function(seriesplot_gzip file target)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9n --force --keep ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}")
  add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()

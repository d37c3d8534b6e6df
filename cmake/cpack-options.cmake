# Read by cpack as it runs (CPACK_PROJECT_CONFIG_FILE): the times of the
# files in the package come from SOURCE_DATE_EPOCH, the one of the build's
# configuration unless cpack's caller sets another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LYSTREL_SOURCE_DATE_EPOCH}")
endif()

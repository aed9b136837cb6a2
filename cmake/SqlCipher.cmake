# SQLCipher 4 from its amalgamation, built static with hidden symbols so nothing of the
# engine is exported from our binaries. FTS5 serves the product search's substring index.
if(NOT EXISTS "${KESTROVAN_SQLCIPHER_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLCipher amalgamation not found in '${KESTROVAN_SQLCIPHER_DIR}'; run scripts/setup")
endif()

add_library(sqlcipher STATIC "${KESTROVAN_SQLCIPHER_DIR}/sqlite3.c")
target_include_directories(sqlcipher SYSTEM PUBLIC "${KESTROVAN_SQLCIPHER_DIR}")
target_compile_definitions(sqlcipher
  PUBLIC SQLITE_HAS_CODEC
  PRIVATE
    SQLCIPHER_CRYPTO_OPENSSL
    SQLITE_TEMP_STORE=2
    HAVE_STDINT_H=1
    SQLCIPHER_OMIT_DEFAULT_LOGGING
    SQLITE_THREADSAFE=1
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_EXTRA_INIT=sqlcipher_extra_init
    SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_ENABLE_FTS5)
set_target_properties(sqlcipher PROPERTIES
  C_VISIBILITY_PRESET hidden
  POSITION_INDEPENDENT_CODE ON)
target_compile_options(sqlcipher PRIVATE -w)
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads m)

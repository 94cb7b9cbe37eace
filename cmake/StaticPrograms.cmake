# The programs a member or an organiser runs are linked statically, so that one file runs on any
# x86-64 Linux whatever its libraries, and so that a start pays no dynamic linking and no
# relocation. The sanitizer and fuzz builds stay dynamic: their runtimes need the dynamic loader.
#   escrutinio_static_program(TARGET)
if(SANITIZE OR ESCRUTINIO_FUZZ)
  set(ESCRUTINIO_STATIC_DEFAULT OFF)
else()
  set(ESCRUTINIO_STATIC_DEFAULT ON)
endif()
option(ESCRUTINIO_STATIC "Link escrutinio, comb1x2 and configz1 statically" ${ESCRUTINIO_STATIC_DEFAULT})
# Libraries found after this (OpenSSL's libcrypto) are their static archives.
if(ESCRUTINIO_STATIC)
  set(OPENSSL_USE_STATIC_LIBS TRUE)
  # A build folder first configured dynamic remembers the shared libcrypto: look again.
  if(OPENSSL_CRYPTO_LIBRARY MATCHES "\\.so$")
    unset(OPENSSL_CRYPTO_LIBRARY CACHE)
    unset(OPENSSL_SSL_LIBRARY CACHE)
  endif()
endif()

function(escrutinio_static_program target)
  if(ESCRUTINIO_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

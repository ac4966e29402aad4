# Strict warnings for the project's own code only (not for generated or third-party code).
add_library(brv_warnings INTERFACE)
target_compile_options(brv_warnings INTERFACE -Wall -Wextra -Werror)

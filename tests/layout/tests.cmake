# The layout check runs the whole program inside the test process: every module installed as the
# program installs them.
target_link_libraries(${TARGET} PRIVATE sonvia_all_modules)

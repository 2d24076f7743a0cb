# The sanitizer build (scripts/test.sh, SONVIA_TEST_ASAN=1) runs the core's tests too, picked by
# this label: there an unchecked cast of an outside number or any other undefined behaviour in the
# core fails the run.
set(TEST_LABELS core)

# Libraries of benchmarks that need more than their own package.
set(KELMOR_BENCH_DEPS_avatar kelmor_avatar kelmor_test_support)
set(KELMOR_BENCH_DEPS_library kelmor_library kelmor_test_support)
set(KELMOR_BENCH_DEPS_tick kelmor_sim kelmor_vehicle kelmor_test_support)
set(KELMOR_BENCH_DEPS_history kelmor_benchmark kelmor_test_support)

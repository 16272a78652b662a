# What every run of a fuzz target is given, by the suite (run.sh) and by scripts/fuzz.sh.
# The toolkit's reader of settings values asks for as much memory as a damaged value claims,
# and goes on without it when it is refused, as it is outside the sanitizers: so refused
# allocations return nothing instead of ending the run. One of more than 4 GiB, which a
# desktop's system refuses as well, is refused at once: the sanitizer would first mark out its
# room, which for a list claiming tens of gigabytes took 13 s and 2.6 GB. The toolkit also
# keeps what it has read in caches, so nearly every input looks like a leak to libFuzzer, each
# costing a scan of all memory: leaks are looked for when the run ends, and by the sanitizer
# build's replay of the corpus. Short allocation stacks keep the sanitizer's bookkeeping from
# taking most of the time.
export ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=4096:malloc_context_size=8
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp"
fuzz_options=(-max_len=10000 -timeout=20 -rss_limit_mb=4096 -malloc_limit_mb=1048576
    -detect_leaks=0 -print_final_stats=1)

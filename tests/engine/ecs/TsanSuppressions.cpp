// Under the thread sanitizer, oneTBB's own start-up and shut-down memory calls (inside the
// uninstrumented library) look like races; they involve nothing of ours.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libtbb.so.12\n"; }

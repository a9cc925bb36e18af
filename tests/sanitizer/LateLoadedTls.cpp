// A library the check loads after start-up, so that its thread-local block is
// dynamic TLS, which glibc allocates with malloc the first time a thread
// touches it.
thread_local char block[8];

extern "C" char* touchBlock() {
    block[0] = 1;
    return block;
}

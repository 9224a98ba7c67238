#include <cstdio>
int main() { std::puts("lfb: the LeafBooks command-line tool"); return 0; }

// A program that links one library and uses nothing of it: the shared
// libraries it loads are those the library's link interface brings along.
int main() { return 0; }

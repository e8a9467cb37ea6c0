// The program entry of kalgame.
int main() { return 0; }

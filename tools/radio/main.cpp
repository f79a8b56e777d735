// Placeholder until the stand-in radio lands.
int main() { return 0; }

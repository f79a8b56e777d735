// Keeps the library buildable until the window layer lands.

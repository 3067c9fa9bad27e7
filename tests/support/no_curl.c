/* Stands in for libcurl.so.4 without any of its functions: the internet check must then count
   the game as offline and say why, not crash. */
int ragblade_not_curl(void) { return 0; }

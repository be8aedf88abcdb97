/* Compact one-line statements; the endless loop breaks after one pass, so f(1, 2) gives 2 + 3 = 5. */
int f(int a, int b) {
    int x = 0;
    long total = 1;
    if (a) x = b; else { x = a; }


    for (;;) { total += x; break; }
    /* sum */
    return x + total;
}

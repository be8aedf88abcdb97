/*++
    Path C:\dir\
--*/
int a;

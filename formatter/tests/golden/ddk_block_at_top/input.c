/*++
Module: a
--*/
int a;

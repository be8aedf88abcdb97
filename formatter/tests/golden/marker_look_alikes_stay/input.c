int $00001$ = @abcde@; x$y; °° /* c */ "s";

c = '"';    // say "hi"  

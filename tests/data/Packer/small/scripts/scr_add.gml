// Adds the two arguments.
return argument0 + argument1;

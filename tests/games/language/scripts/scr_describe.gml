// The calling instance's tag and value, read through self.
return tag + " " + string(value) + " of object " + string(object_index);

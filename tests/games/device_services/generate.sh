# The game that player_run starts, packed beside the first one.
rm -f ../opened.txt
"$ZXPACK" "$PWD/second" -o "$PWD/../second.win"

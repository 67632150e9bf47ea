OziExplorer Track Point File Version 1.0
European 1950
Altitude is in Feet
Reserved 3
0,,255,,x,1,2
100
41.0,2.0,1,1000,45572.5,,
41.1,2.1,0,-777,45572.6,,
95.0,2.0,0,0
41.2,2.2

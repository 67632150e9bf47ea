#!/usr/bin/env python3
# Draws resources/VantoResources/126.bmp: python3 tools/iconos_pequenos.py resources/VantoResources/126.bmp
# The 16-pixel small-icon strip (10 icons) as a 24-bit BMP.
import struct, sys
W, H = 160, 16
px = [[(192,192,192)]*W for _ in range(H)]  # grey background (no mask colour)
BG=(255,255,255)
for y in range(H):
    for x in range(W): px[y][x]=BG
def put(i,x,y,c):
    if 0<=x<16 and 0<=y<16: px[y][i*16+x]=c
def rect(i,x0,y0,x1,y1,c,fill=None):
    for y in range(y0,y1+1):
        for x in range(x0,x1+1):
            if x in (x0,x1) or y in (y0,y1): put(i,x,y,c)
            elif fill: put(i,x,y,fill)
def line(i,x0,y0,x1,y1,c):
    n=max(abs(x1-x0),abs(y1-y0),1)
    for k in range(n+1):
        put(i,round(x0+(x1-x0)*k/n),round(y0+(y1-y0)*k/n),c)
K=(0,0,0); Y=(240,200,60); DY=(180,140,20); BL=(0,90,200); R=(200,30,30); G=(30,150,60); BR=(150,100,40); GR=(160,160,160)
# 0 folder
rect(0,1,4,14,13,DY,Y); rect(0,1,2,6,4,DY,Y)
# 1 open folder
rect(1,1,3,13,13,DY,Y); rect(1,1,1,6,3,DY,Y)
for y in range(7,14): line(1,3+(13-y)//3,y,15-(13-y)//3,y,DY if y in (7,13) else (250,225,120))
# file outline helper
def doc(i):
    rect(i,3,1,12,14,K,BG); line(i,9,1,12,4,K)
# 2 track
doc(2); line(2,5,12,7,8,R); line(2,7,8,9,10,R); line(2,9,10,10,4,R)
# 3 map
rect(3,1,2,14,13,K,(200,230,200)); line(3,1,9,14,6,BL); line(3,5,2,7,13,BR); rect(3,9,4,11,6,G,G)
# 4 waypoint (flag)
line(4,4,2,4,14,K); rect(4,5,2,11,7,R,R); line(4,2,14,8,14,K)
# 5 route
doc(5); line(5,5,12,8,6,BL); line(5,8,6,10,11,BL); rect(5,4,11,6,13,BL,BL); rect(5,9,10,11,12,BL,BL)
# 6 elevation model
for x in range(16):
    h=[13,12,10,8,6,4,3,5,7,6,4,2,4,7,10,12][x]
    for y in range(h,15): put(6,x,y,BR if y>h+1 else G)
# 7 any other file
doc(7); line(7,5,6,10,6,GR); line(7,5,8,10,8,GR); line(7,5,10,10,10,GR)
# 8 empty grey box
rect(8,2,2,13,13,GR,(220,220,220))
# 9 pencil
line(9,3,12,11,4,(230,180,40)); line(9,4,13,12,5,(230,180,40)); line(9,2,13,4,13,K); line(9,2,13,2,11,K); line(9,11,3,13,5,R); line(9,12,3,13,4,R)
row=(W*3+3)&~3
data=b''
for y in range(H-1,-1,-1):
    r=b''.join(bytes((b,g,rr)) for (rr,g,b) in px[y])
    data+=r+b'\0'*(row-len(r))
hdr=struct.pack('<2sIHHI',b'BM',54+len(data),0,0,54)+struct.pack('<IiiHHIIiiII',40,W,H,1,24,0,len(data),2835,2835,0,0)
open(sys.argv[1],'wb').write(hdr+data)

#!/usr/bin/env bash
# Remakes the image fixtures of this folder with the outside tools that made
# them (ImageMagick, libjpeg-turbo's cjpeg, libtiff's tiffcp, netpbm). The
# README lists which tool made each file. Run it from anywhere.
set -euo pipefail
cd "$(dirname "$0")"
IM=/usr/bin/convert-im6.q16
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Source pictures: a small gradient with two marked points, a wider one with
# many colours, and a smooth picture with shapes for the lossy coders.
$IM -size 7x5 gradient:red-blue -fill lime -draw "point 1,1" -fill white -draw "point 5,3" \
  -depth 8 "$tmp/small.ppm"
$IM -size 40x20 gradient:yellow-navy -fill red -draw "rectangle 5,3 12,9" -depth 8 "$tmp/wide.ppm"
$IM -size 64x48 gradient:yellow-blue -fill red -draw "circle 20,20 28,20" \
  -fill white -draw "rectangle 40,8 56,30" -depth 8 "$tmp/photo.ppm"
$IM -size 17x9 gradient:orange-teal -depth 8 "$tmp/odd.ppm"

# BMP
$IM "$tmp/small.ppm" bmp24_v5.bmp
$IM "$tmp/small.ppm" BMP3:bmp24.bmp
$IM "$tmp/small.ppm" -alpha set -channel A -evaluate set 50% +channel bmp32_alpha.bmp
$IM "$tmp/wide.ppm" -type palette -compress none BMP3:bmp8.bmp
$IM "$tmp/small.ppm" -type palette BMP3:bmp4.bmp
$IM "$tmp/small.ppm" -monochrome BMP3:bmp1.bmp
$IM "$tmp/small.ppm" -define bmp:subtype=RGB565 bmp16_565.bmp
$IM "$tmp/small.ppm" -define bmp:subtype=RGB555 bmp16_555.bmp

# TGA
$IM "$tmp/small.ppm" tga24.tga
$IM "$tmp/small.ppm" -compress RLE tga24_rle.tga
$IM "$tmp/small.ppm" -alpha set -channel A -evaluate set 25% +channel tga32_alpha.tga
$IM "$tmp/wide.ppm" -type palette tga8_map.tga
$IM "$tmp/wide.ppm" -type palette -compress RLE tga8_map_rle.tga
$IM "$tmp/small.ppm" -type grayscale tga_grey.tga
$IM "$tmp/small.ppm" -orient TopLeft tga24_topleft.tga

# PCX
$IM "$tmp/small.ppm" pcx24.pcx
$IM "$tmp/wide.ppm" -type palette pcx8.pcx

# PNM (netpbm)
ppmtoppm <"$tmp/small.ppm" >p6.ppm
pnmtoplainpnm <p6.ppm >p3.ppm
ppmtopgm <p6.ppm >p5.pgm
pnmtoplainpnm <p5.pgm >p2.pgm
pnmdepth 15 <p5.pgm | pnmtoplainpnm >p2_max15.pgm
pgmtopbm -threshold <p5.pgm >p4.pbm
pnmtoplainpnm <p4.pbm >p1.pbm

# JPEG (cjpeg): baseline, restart intervals, 4:2:0, 4:2:2 and 4:4:4
cjpeg -quality 90 -sample 2x2 -restart 4B -outfile jpeg420_rst.jpg "$tmp/photo.ppm"
cjpeg -quality 90 -sample 2x2 -outfile jpeg420.jpg "$tmp/photo.ppm"
cjpeg -quality 85 -sample 2x1 -outfile jpeg422.jpg "$tmp/photo.ppm"
cjpeg -quality 95 -sample 1x1 -optimize -restart 1 -outfile jpeg444_opt.jpg "$tmp/photo.ppm"
cjpeg -quality 90 -grayscale -outfile jpeg_grey.jpg "$tmp/photo.ppm"
cjpeg -quality 90 -sample 2x2 -outfile jpeg17x9.jpg "$tmp/odd.ppm"
cjpeg -quality 90 -progressive -outfile jpeg_progressive.jpg "$tmp/photo.ppm"
$IM "$tmp/small.ppm" -colorspace CMYK jpeg_cmyk.jpg

# TIFF (tiffcp from an uncompressed ImageMagick file)
$IM "$tmp/wide.ppm" -compress none "$tmp/wide.tif"
tiffcp -c none -r 3 "$tmp/wide.tif" tif_strips.tif
tiffcp -c packbits -r 3 "$tmp/wide.tif" tif_packbits.tif
tiffcp -c none -t -w 16 -l 16 "$tmp/wide.tif" tif_tiles.tif
tiffcp -c packbits -t -w 16 -l 16 "$tmp/wide.tif" tif_tiles_packbits.tif
tiffcp -B -c none -r 4 "$tmp/wide.tif" tif_bigendian.tif
tiffcp -c lzw "$tmp/wide.tif" "$tmp/lzw.tif"
tiffcp "$tmp/lzw.tif" tif_strips.tif tif_multipage.tif
$IM "$tmp/wide.ppm" -type palette -compress none tif8_palette.tif
$IM "$tmp/small.ppm" -type palette -compress none tif4_palette.tif
$IM "$tmp/wide.ppm" -type grayscale -compress none tif8_grey.tif
$IM "$tmp/small.ppm" -depth 1 -type bilevel -compress none tif1_bilevel.tif
$IM "$tmp/small.ppm" -alpha set -channel A -evaluate set 50% +channel -compress none \
  tif32_rgba.tif
$IM "$tmp/small.ppm" -depth 16 -compress none "$tmp/deep.tif"
tiffcp -B -c none "$tmp/deep.tif" tif48_bigendian.tif

# Platform codecs
$IM "$tmp/small.ppm" -alpha set -channel A -evaluate set 50% +channel png32_alpha.png
$IM "$tmp/small.ppm" -define png:color-type=2 png24.png
$IM "$tmp/small.ppm" gif8.gif

# A layered Photoshop file (composite and one layer) with alpha, which only
# ImageMagick reads.
$IM "$tmp/small.ppm" -alpha set -channel A -evaluate set 75% +channel photo.psd

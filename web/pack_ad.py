#!/usr/bin/env python3
"""Packs the playable advert into one HTML file: the page shell, the game's code and wasm, and its assets,
gzipped together and carried as base64 text that the page unpacks with the browser's own gzip stream.

Before packing: the fonts keep only the glyphs the shipped texts use, the sounds become Ogg Vorbis (the page
decodes them back into the WAV files the game reads), and JSON loses its whitespace. Prints what each saved.

  pack_ad.py --js walkers.js --wasm walkers.wasm --assets DIR --shell shell.html --work DIR --out index.html
             --solutions assets/levels/solutions --hand assets/ui/src/cursor.svg

The first level's first placement (from its reference solution) and the ad-recording cursor's hand go to
the page for the demonstration it shows a viewer who does nothing.
"""
import argparse
import base64
import gzip
import json
import os
import re
import struct
import subprocess
import sys
import wave

from fontTools import subset as ftsubset


def texts_of(assets):
    """Every character the shipped settings, templates and levels can show."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder, _, files in os.walk(assets):
        for name in files:
            if name.endswith(('.json', '.txt')):
                with open(os.path.join(folder, name), encoding='utf-8') as f:
                    chars.update(f.read())
    return ''.join(sorted(c for c in chars if c.isprintable() or c == '\u00a0'))


def subset_font(path, chars, out):
    options = ftsubset.Options()
    options.hinting = False  # the game rasterises at its own sizes, unhinted
    options.desubroutinize = True
    options.layout_features = ['kern']
    options.name_IDs = [0, 1, 2]
    font = ftsubset.load_font(path, options)
    sub = ftsubset.Subsetter(options)
    sub.populate(text=chars)
    sub.subset(font)
    ftsubset.save_font(font, out, options)
    with open(out, 'rb') as f:
        return f.read()


def vorbis(path, out):
    """The sound as Ogg Vorbis, and what the page needs to decode it back to the same WAV layout."""
    with wave.open(path, 'rb') as w:
        form = {'rate': w.getframerate(), 'channels': w.getnchannels()}
    subprocess.run(['sox', '-q', path, '-C', '2', out], check=True)
    with open(out, 'rb') as f:
        return f.read(), form


def demo(a):
    """The first level's first placement and the hand that shows it."""
    with open(os.path.join(a.assets, 'HC_Settings', 'GameplaySettings.json'), encoding='utf-8') as f:
        levels = json.load(f)['levels']
    first = os.path.splitext(os.path.basename(next(iter(levels.values()))))[0]
    with open(os.path.join(a.solutions, first + '.txt'), encoding='utf-8') as f:
        m = re.search(r'^place (\w+) ([-\d.]+) ([-\d.]+)', f.read(), re.M)
    if not m:
        sys.exit(f'pack_ad.py: the solution of {first} places nothing')
    with open(a.hand, encoding='utf-8') as f:
        hand = f.read()
    hand = 'data:image/svg+xml;base64,' + base64.b64encode(hand.encode('utf-8')).decode('ascii')
    return {'kind': m.group(1), 'x': float(m.group(2)), 'z': float(m.group(3)), 'hand': hand}


def main():
    ap = argparse.ArgumentParser()
    for name in ('js', 'wasm', 'assets', 'shell', 'work', 'out', 'solutions', 'hand'):
        ap.add_argument('--' + name, required=True)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)

    chars = texts_of(a.assets)
    saved = {'fonts': [0, 0], 'sounds': [0, 0], 'json': [0, 0], 'other': [0, 0]}
    files = []
    blobs = []
    for folder, dirs, names in sorted(os.walk(a.assets)):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = '/assets/' + os.path.relpath(path, a.assets).replace(os.sep, '/')
            with open(path, 'rb') as f:
                raw = f.read()
            entry = {'path': rel}
            if name.endswith('.ttf'):
                data, kind = subset_font(path, chars, os.path.join(a.work, name)), 'fonts'
            elif name.endswith('.wav'):
                data, entry['sound'] = vorbis(path, os.path.join(a.work, name[:-4] + '.ogg'))
                kind = 'sounds'
            elif name.endswith('.json'):
                try:
                    data = json.dumps(json.loads(raw), ensure_ascii=False, separators=(',', ':')).encode('utf-8')
                except ValueError:
                    data = raw
                kind = 'json'
            else:
                data, kind = raw, 'other'
            saved[kind][0] += len(raw)
            saved[kind][1] += len(data)
            files.append(entry)
            blobs.append(data)

    with open(a.js, 'rb') as f:
        js = f.read()
    with open(a.wasm, 'rb') as f:
        wasm = f.read()
    offset = 0
    index = {}
    for key, data in (('js', js), ('wasm', wasm)):
        index[key] = {'offset': offset, 'size': len(data)}
        offset += len(data)
    for entry, data in zip(files, blobs):
        entry.update(offset=offset, size=len(data))
        offset += len(data)
    index['files'] = files
    head = json.dumps(index, separators=(',', ':')).encode('utf-8')
    payload = struct.pack('<I', len(head)) + head + js + wasm + b''.join(blobs)
    packed = gzip.compress(payload, 9, mtime=0)
    text = base64.b64encode(packed).decode('ascii')

    with open(a.shell, encoding='utf-8') as f:
        shell = f.read()
    boot = BOOT.replace('@PACK@', text).replace('@DEMO@', json.dumps(demo(a)))
    # The page's manifest and service worker would be requests: the advert has neither.
    shell = re.sub(r'<!-- page-only.*?<!-- /page-only -->\n', '', shell, flags=re.S)
    if 'serviceWorker' in shell:
        sys.exit('pack_ad.py: the shell\'s page-only part was not found')
    if '{{{ SCRIPT }}}' not in shell:
        sys.exit('pack_ad.py: the shell has no {{{ SCRIPT }}} to replace')
    html = shell.replace('{{{ SCRIPT }}}', boot)
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, 'w', encoding='utf-8') as f:
        f.write(html)

    for kind, (before, after) in saved.items():
        print(f'  {kind:8s} {before:9d} -> {after:9d} bytes')
    print(f'  code     js {len(js)} + wasm {len(wasm)} bytes; all gzipped {len(packed)}, '
          f'as base64 {len(text)}; the file {len(html.encode("utf-8"))} bytes')


# Unpacks the payload, hands the wasm to the runtime, writes the assets into /assets before main runs
# (decoding the sounds back to WAV) and runs the game's code.
BOOT = r'''<script id="walkers-pack" type="application/octet-stream">@PACK@</script>
<script>
(function () {
  walkers.demo = @DEMO@;
  if (!walkers.webgl2) return;
  var text = document.getElementById('walkers-pack').textContent;
  var bin = atob(text);
  var bytes = new Uint8Array(bin.length);
  for (var i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
  var wav = function (b) {  // 16-bit PCM, interleaved
    var n = b.length, ch = b.numberOfChannels, out = new DataView(new ArrayBuffer(44 + n * ch * 2));
    var str = function (at, s) { for (var k = 0; k < s.length; k++) out.setUint8(at + k, s.charCodeAt(k)); };
    str(0, 'RIFF'); out.setUint32(4, 36 + n * ch * 2, true); str(8, 'WAVEfmt ');
    out.setUint32(16, 16, true); out.setUint16(20, 1, true); out.setUint16(22, ch, true);
    out.setUint32(24, b.sampleRate, true); out.setUint32(28, b.sampleRate * ch * 2, true);
    out.setUint16(32, ch * 2, true); out.setUint16(34, 16, true); str(36, 'data'); out.setUint32(40, n * ch * 2, true);
    var chans = [];
    for (var c = 0; c < ch; c++) chans.push(b.getChannelData(c));
    for (var j = 0, at = 44; j < n; j++)
      for (c = 0; c < ch; c++, at += 2) out.setInt16(at, Math.max(-1, Math.min(1, chans[c][j])) * 32767, true);
    return new Uint8Array(out.buffer);
  };
  var decode = function (data, form) {
    var ctx = new OfflineAudioContext(form.channels, 1, form.rate);
    return ctx.decodeAudioData(data.slice().buffer).then(wav, function (e) {
      // A browser without Vorbis plays the advert silent rather than not at all.
      console.warn('Could not decode a sound; it stays silent', e);
      return wav(ctx.createBuffer(form.channels, 1, form.rate));
    });
  };
  var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  new Response(stream).arrayBuffer().then(function (buf) {
    var head = new DataView(buf).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buf, 4, head)));
    var at = function (e) { return new Uint8Array(buf, 4 + head + e.offset, e.size); };
    Module.wasmBinary = at(index.wasm).slice();
    Module.preRun.push(function () {
      addRunDependency('walkers-assets');
      Promise.all(index.files.map(function (f) {
        var data = at(f);
        return (f.sound ? decode(data, f.sound) : Promise.resolve(data)).then(function (d) {
          var slash = f.path.lastIndexOf('/');
          FS.createPath('/', f.path.slice(1, slash), true, true);
          FS.writeFile(f.path, d);
        });
      })).then(function () { removeRunDependency('walkers-assets'); }, function (e) { walkers.fail(String(e)); });
    });
    (0, eval)(new TextDecoder().decode(at(index.js)));
  }, function (e) { walkers.fail(String(e)); });
})();
</script>'''

if __name__ == '__main__':
    main()

// The web build's speed in headless Chromium (SwiftShader WebGL), run on demand by bench/web/run:
//   - bytes downloaded and time from navigation to the main screen, with a cold cache and on a second visit;
//   - while the player bot plays a level, each screen's frame intervals (mean, 95th percentile), the
//     first half second after a screen change left out;
//   - the wasm file's size and the wasm heap's peak through the level.
// Results go to standard output as a table, and as JSON to the file named by --json FILE.
import { statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, chromiumVersion } from '../../tests/web/lib/browser.mjs';
import { GamePage } from '../../tests/web/lib/game.mjs';
import { webRoot } from '../../tests/web/lib/paths.mjs';
import { serve } from '../../tests/web/lib/server.mjs';

const args = process.argv.slice(2);
const jsonAt = args.indexOf('--json');
const levels = Number(args[args.indexOf('--levels') + 1] || 1) || 1;

// In the page from its first script on: every console line and every animation frame with the page's
// clock, and the wasm heap's size at each frame.
function recorder() {
    const lines = [];
    const frames = [];
    let heapPeak = 0;
    window.__bench = { lines, frames, heap: () => heapPeak };
    const log = console.log.bind(console);
    console.log = (...parts) => {
        lines.push([performance.now(), parts.join(' ')]);
        log(...parts);
    };
    const tick = (now) => {
        frames.push(now);
        const heap = window.Module?.HEAPU8?.buffer?.byteLength ?? 0;
        if (heap > heapPeak) heapPeak = heap;
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

// The running screen over time, from the trace's scene, push and pop lines.
function screensOver(lines) {
    const spans = [];
    let stack = [];
    for (const [at, text] of lines) {
        const [kind, name] = text.split(' ');
        if (kind === 'scene') stack = [name];
        else if (kind === 'push') stack.push(name);
        else if (kind === 'pop' && stack.length > 1) stack.pop();
        else continue;
        spans.push({ at, screen: stack[stack.length - 1] });
    }
    return spans;
}

async function firstScreen(browser, context, server) {
    const requestsBefore = server.requests.length;
    const started = Date.now();
    const game = await GamePage.open(context, server.url, {});
    await game.waitForLine('scene MainScreen', { timeout: 120000 });
    const ms = Date.now() - started;
    const bytes = server.requests.slice(requestsBefore).reduce((n, r) => n + r.bytes, 0);
    await game.waitForData(300000);
    await game.close();
    return { ms, bytes };
}

const server = await serve({ root: webRoot });
const browser = await launch();
try {
    const context = await browser.newContext({ viewport: { width: 600, height: 800 } });
    const cold = await firstScreen(browser, context, server);
    const warm = await firstScreen(browser, context, server);
    await context.close();

    const playContext = await browser.newContext({ viewport: { width: 600, height: 800 } });
    await playContext.addInitScript(recorder);
    const game = await GamePage.open(playContext, server.url, { autoplay: levels, seed: 11 });
    await game.waitForLine('autoplay done', { timeout: levels * 20 * 60 * 1000 });
    const { lines, frames, heap } = await game.page.evaluate(() => ({
        lines: window.__bench.lines,
        frames: window.__bench.frames,
        heap: window.__bench.heap(),
    }));
    await playContext.close();

    const spans = screensOver(lines);
    const perScreen = new Map();
    for (let i = 1; i < frames.length; ++i) {
        const at = frames[i];
        let span = null;
        for (const s of spans) if (s.at <= at) span = s;
        if (!span || at - span.at < 500) continue;
        if (!perScreen.has(span.screen)) perScreen.set(span.screen, []);
        perScreen.get(span.screen).push(frames[i] - frames[i - 1]);
    }
    const screens = [...perScreen].map(([screen, intervals]) => {
        const sorted = [...intervals].sort((a, b) => a - b);
        return {
            screen,
            frames: sorted.length,
            mean: sorted.reduce((s, v) => s + v, 0) / sorted.length,
            p95: percentile(sorted, 0.95),
            max: sorted[sorted.length - 1],
        };
    });

    const result = {
        chromium: chromiumVersion(),
        wasmBytes: statSync(join(webRoot, 'ink-parlour.wasm')).size,
        heapPeakBytes: heap,
        firstVisit: cold,
        secondVisit: warm,
        screens,
    };
    const mb = (n) => (n / 1e6).toFixed(2);
    console.log(`${result.chromium}, SwiftShader WebGL`);
    console.log(`wasm ${mb(result.wasmBytes)} MB; wasm heap peak ${mb(heap)} MB through ${levels} level(s)`);
    console.log(`to the main screen: first visit ${cold.ms} ms, ${mb(cold.bytes)} MB downloaded; ` +
        `second visit ${warm.ms} ms, ${mb(warm.bytes)} MB`);
    console.log('screen                    frames   mean ms   p95 ms   max ms');
    for (const s of screens)
        console.log(`${s.screen.padEnd(24)} ${String(s.frames).padStart(7)} ${s.mean.toFixed(2).padStart(9)} ` +
            `${s.p95.toFixed(2).padStart(8)} ${s.max.toFixed(1).padStart(8)}`);
    if (jsonAt >= 0) writeFileSync(args[jsonAt + 1], JSON.stringify(result, null, 1));
} finally {
    await browser.close();
    await server.close();
}

// The desktop program of the same checkout, headless, for the pictures the browser's screens are held
// against: the same game drawn by the same renderer on Mesa instead of WebGL.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repoRoot } from './paths.mjs';

export const desktopProgram = process.env.INK_DESKTOP_PROGRAM ?? join(repoRoot, 'build/release/host/desktop/ink-parlour');

function run(args, what) {
    const result = spawnSync(desktopProgram, ['--headless', ...args], { encoding: 'utf8', timeout: 120000 });
    if (result.error) throw new Error(`${what}: cannot run ${desktopProgram}: ${result.error.message}`);
    if (result.status !== 0) throw new Error(`${what}: ${desktopProgram} exited with ${result.status}\n${result.stderr}`);
    return result.stdout;
}

// Screenshots of a script played on a save made by `levels` levels of the player bot (0: a fresh save):
// { NAME: PNG buffer } for each "shot NAME.png" of the script.
export function desktopShots(script, { levels = 0 } = {}) {
    const dir = mkdtempSync(join(tmpdir(), 'ink-web-desktop-'));
    try {
        const save = join(dir, 'save');
        if (levels > 0) run(['--draw-shots-only', '--autoplay', String(levels), '--data-dir', save], 'the player bot');
        writeFileSync(join(dir, 'script.txt'), script);
        run(['--script', join(dir, 'script.txt'), '--data-dir', save, '--screenshot-dir', dir], 'the script');
        const shots = {};
        for (const m of script.matchAll(/^shot (\S+)\.png$/gm)) shots[m[1]] = readFileSync(join(dir, `${m[1]}.png`));
        return shots;
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

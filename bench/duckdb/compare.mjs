// The core beside DuckDB on one thread: each case of bench_compare_duckdb run by the core
// and the same work done by DuckDB, back to back, and the ratio of their medians printed
// (core / DuckDB; below 1 the core is faster) and of their fastest runs, with the
// machine's load before and after. On a shared machine the load only adds time, so the
// ratio of the fastest runs holds better than that of the medians.
// Run by hand, not in CI, pinned to one core so that both sides get the same one:
//
//   (cd bench/duckdb && npm install)   # once: @duckdb/node-api and its prebuilt library
//   taskset -c 3 node bench/duckdb/compare.mjs [case regex]
//
// TV_BUILD names the build folder (build), TV_BENCH_ROWS the rows (1,000,000),
// TV_BENCH_RUNS the timed runs of each side per case (5). TV_BEFORE names a copy of
// bench_compare_duckdb built from an earlier commit: each case then runs it too, back to
// back with the others, for a step's figures before and after in one run.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { DuckDBInstance } from '@duckdb/node-api';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = process.env.TV_BUILD || path.resolve(here, '../../build');
const program = path.join(build, 'bench', 'bench_compare_duckdb');
const before = process.env.TV_BEFORE || '';
const runs = Number(process.env.TV_BENCH_RUNS || 5);
const only = new RegExp(process.argv[2] || '.');

const where = 'cnt > 50 AND price < 500';
const cases = [
  { core: 'BM_SortByNumber', work: 'sort by a number', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM goods ORDER BY price' },
  { core: 'BM_SortByText', work: 'sort by a text', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM goods ORDER BY name' },
  { core: 'BM_SortByNumberThenText', work: 'sort by a whole number, then a text', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM goods ORDER BY cnt DESC, name' },
  { core: 'BM_Filter', work: 'filter on two conditions (DuckDB: count)', sql: `SELECT count(*) FROM goods WHERE ${where}` },
  { core: 'BM_SumWhere', work: 'sum over two conditions', sql: `SELECT sum(price) FROM goods WHERE ${where}` },
  { core: 'BM_CountDistinct', work: 'distinct values of a text', sql: 'SELECT count(DISTINCT name) FROM goods' },
  { core: 'BM_ColumnFormula', work: 'column formula price*count stored (DuckDB: a table of the results)', sql: 'CREATE OR REPLACE TABLE r AS SELECT price * cnt AS amount FROM goods' },
  { core: 'BM_DeleteWhere', work: 'delete the rows of the condition', prepare: 'CREATE OR REPLACE TABLE c AS SELECT * FROM goods', sql: `DELETE FROM c WHERE ${where}` },
  { core: 'BM_Union', work: 'union', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM a UNION SELECT * FROM b' },
  { core: 'BM_Intersection', work: 'intersection', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM a INTERSECT SELECT * FROM b' },
  { core: 'BM_Difference', work: 'difference', sql: 'CREATE OR REPLACE TABLE r AS SELECT * FROM a EXCEPT SELECT * FROM b' },
  { core: 'BM_NaturalJoin', work: 'natural join on one key (DuckDB: full join)',
    sql: 'CREATE OR REPLACE TABLE r AS SELECT coalesce(a.code, bj.code) AS code, a.region, coalesce(a.month, bj.month) AS month, a.amount, bj.area, bj.price FROM a FULL JOIN bj ON a.code = bj.code' },
  { core: 'BM_GroupStatistics', work: 'group statistics, sum and max by two columns with subtotals',
    sql: 'CREATE OR REPLACE TABLE r AS SELECT region, month, sum(amount), max(amount) FROM a GROUP BY ROLLUP (region, month) ORDER BY region NULLS LAST, month NULLS LAST' },
  { core: 'BM_Pivot', work: 'pivot 1,000 regions x 12 months', sql: 'CREATE OR REPLACE TABLE r AS PIVOT a ON month USING sum(amount) GROUP BY region ORDER BY region' },
];

function core(name, binary = program) {
  const run = spawnSync(binary, [`--benchmark_filter=^${name}/`, '--benchmark_format=json'], {
    encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, TV_BENCH_RUNS: String(runs) } });
  if (run.status !== 0) throw new Error(`${name}: ${run.stderr}`);
  const result = JSON.parse(run.stdout).benchmarks[0];
  if (result.error_occurred) throw new Error(`${name}: ${result.error_message}`);
  return result;
}

async function duck(connection, c) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    if (c.prepare) await connection.run(c.prepare);
    const start = process.hrtime.bigint();
    await connection.run(c.sql);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((x, y) => x - y);
  return { median: times[Math.floor(times.length / 2)], min: times[0] };
}

const load = () => os.loadavg().map((x) => x.toFixed(1)).join(' ');
const loadBefore = load();
const data = fs.mkdtempSync(path.join(os.tmpdir(), 'tv-duckdb-'));
try {
  const written = spawnSync(program, ['--write-data', data], { encoding: 'utf8' });
  if (written.status !== 0) throw new Error(`writing the data: ${written.stderr}`);
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const connection = await instance.connect();
  const read = (file, columns) =>
    `SELECT * FROM read_csv('${path.join(data, file)}', delim = '\t', header = false, quote = '', escape = '', columns = ${columns})`;
  await connection.run(`CREATE TABLE goods AS ${read('goods.tsv', "{'price': 'DOUBLE', 'name': 'VARCHAR', 'cnt': 'INTEGER'}")}`);
  const orders = "{'code': 'VARCHAR', 'region': 'VARCHAR', 'month': 'VARCHAR', 'amount': 'DOUBLE'}";
  await connection.run(`CREATE TABLE a AS ${read('orders_a.tsv', orders)}`);
  await connection.run(`CREATE TABLE b AS ${read('orders_b.tsv', orders)}`);
  await connection.run('CREATE TABLE bj AS SELECT code, region AS area, month, amount AS price FROM b');
  const version = (await connection.runAndReadAll("SELECT version(), current_setting('threads')")).getRows()[0];

  const lines = [];
  for (const c of cases) {
    if (!only.test(c.core)) continue;
    const earlier = before ? core(c.core, before) : null;
    const ours = core(c.core);
    const theirs = await duck(connection, c);
    lines.push(`| ${c.work} | ${ours.core_ms.toFixed(1)} (${ours.min_ms.toFixed(1)}) | ` +
               `${theirs.median.toFixed(1)} (${theirs.min.toFixed(1)}) | ${(ours.core_ms / theirs.median).toFixed(2)} | ` +
               `${(ours.min_ms / theirs.min).toFixed(2)} |` +
               (earlier ? ` ${(earlier.core_ms / theirs.median).toFixed(2)} | ${(earlier.min_ms / theirs.min).toFixed(2)} |` : ''));
    console.error(lines.at(-1));
  }
  if (only.test('BM_LoadedTableMemory')) {
    const memory = core('BM_LoadedTableMemory');
    const earlier = before ? ` ${core('BM_LoadedTableMemory', before).core_per_tsv_byte.toFixed(2)} | |` : '';
    lines.push(`| bytes per byte of TSV text of the loaded 8-column table (${memory.tsv_mb.toFixed(1)} MB) | ${memory.core_per_tsv_byte.toFixed(2)} | | | |${earlier}`);
  }
  console.log(`DuckDB ${version[0]} on ${version[1]} thread(s); ${runs} runs a side, medians (fastest); ` +
              `load average before ${loadBefore}, after ${load()}; CPUs allowed: ${os.availableParallelism()}`);
  console.log('| work | core ms | DuckDB ms | core / DuckDB | fastest / fastest |' +
              (before ? ' before / DuckDB | before fastest / fastest |' : ''));
  console.log('|---|---|---|---|---|' + (before ? '---|---|' : ''));
  for (const line of lines) console.log(line);
} finally {
  fs.rmSync(data, { recursive: true, force: true });
}
